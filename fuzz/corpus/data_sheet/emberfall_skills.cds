# Skills of the Emberfall sample game system, written with the macros of
# emberfall_macros.inc.
"Data Sheet file v. 1"
$$include emberfall_macros.inc
gamesystem Emberfall title "Emberfall Skills" version 253 level 2
copyright "Emberfall sample, written for Veltrane"

define
var skillCap "6"
end

cat Skills
$$skill(Swordplay, swordplay, Combat, 4)
$$skill(Archery, archery, Combat, 4)
$$skill(Fishing, fishing, Craft, 1)
sublist Lore memlist
$$lore(Herbcraft, herbcraft)
$$lore(Starlore, starlore)
end
item Juggling varname juggling cat Skills formula "x*5" level 1
  prereq "agility>=10" adj "agility+1"
end

end
