# Gear of the Emberfall sample game system: a text data sheet.
"Data Sheet file v. 1"
gamesystem Emberfall title "Emberfall Gear" version 253 level 2
copyright "Emberfall sample, written for Veltrane"
help emberfall.hlp

define
var coinWeight "0.01"
func packLoad "packLoad(n) n*2"
end

cat Gear sort 1
item Rope cat Gear class Tools cost 1 notes "Thirty feet of hemp."
item Lantern cat Gear class Tools cost 3 notes "Burns fish oil."
item "Bedroll" cat Gear class Camp cost 2
item "Fishing Kit" cat "Gear;Skills:Fishing" class Camp cost 4
  adj "Gear:Camp+1"
sublist Weapons sort 0 memlist
  item Dagger cat "Gear;Weapons" class Blade cost 5 adj "might+0"
  item "Short Sword" cat "Gear;Weapons" class Blade cost 12
    opt begin text Edge Keen end end
  item Sling cat "Gear;Weapons" class Missile cost 2
end
end

options
list Quality
  begin text Grade Fine end
end
end

end
