# Feats of the Emberfall sample game system: a text data sheet whose
# requirements use every form a requirement can take.
"Data Sheet file v. 1"
gamesystem Emberfall title "Emberfall Feats" version 253 level 2
copyright "Emberfall sample, written for Veltrane"
help emberfall.hlp

cat Feats sort 1
item "Steady Hand" cat "Feats;Combat" formula "x*2" level 1
  prereq "$agility>=11::Needs an agility of 11 or more."
item Riverborn cat "Feats;Lore" formula "x*2" level 1 prereq "Skills:Fishing"
item "Blade Dancer" cat "Feats;Combat" formula "x*3" level 1
  prereq "Skills:Swordplay>=3"
item "Many Talents" cat Feats formula "x*2" level 1 prereq "#3,Skills"
item Veteran cat "Feats;Combat" formula "x*4" level 1 prereq "#2,Feats:Combat"
item Polymath cat "Feats;Lore" formula "x*3" level 1 prereq "#1,2,Skills"
item "Keen Edge" cat "Feats;Combat" formula "x*2" level 1
  prereq "Gear:Short Sword@@*Edge"
item Stargazer cat "Feats;Lore" formula "x*2" level 1 prereq "Skills:Starlore@@Rare>=2"
item Wanderer cat Feats formula "x*2" level 1
  prereq "Skills:Archery|Skills:Fishing~Gear:Bedroll"
item Oathkeeper cat "Feats;Lore" formula "x*2" level 1
  prereq "Portrait:sworn>=1::Only for those sworn to an oath."
item Loner cat Feats formula "x*2" level 1 prereq "!Feats:Oathkeeper;!#2,Feats:Lore"
item Greenhorn cat Feats formula "x" level 1 checkoninsert prereq "!#2,Skills"
item Champion cat "Feats;Combat" formula "x*5" level 1 checkexp "x>=2"
  checkmsg "A champion starts at rank 2." prereq "Veteran;Blade Dancer"
end

end
