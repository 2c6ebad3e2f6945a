# Training of the Emberfall sample game system: a skill whose rank is named
# by a lookup table. emberfall_quick.cst names this data sheet, and its
# script gives a new hero Riding at the rank called "Adept".
"Data Sheet file v. 1"
gamesystem Emberfall title "Emberfall Training" version 253 level 2
copyright "Emberfall sample, written for Veltrane"
help emberfall.hlp

cat Skills
item Riding varname riding cat "Skills;Mounted Combat" formula "x*3" level 1
  lookuparray "$Novice;1;Adept;2;Master;3;"
end

end
