# Kits of the Emberfall sample game system: items that bring further items
# with them when they are added to a character. Read with emberfall_gear.cds
# and emberfall_skills.cds.
"Data Sheet file v. 1"
gamesystem Emberfall title "Emberfall Kits" version 253 level 2
copyright "Emberfall sample, written for Veltrane"
help emberfall.hlp

cat Kits sort 1
item "Camp Kit" cat Kits cost 2 deleteauto autochargecost
  autoitems "Gear:Bedroll;Gear:Rope;?nocharge;Gear:Lantern;?charge;Gear:Fishing Kit=2"
item "Scout Kit" cat Kits cost 4 deleteauto
  autoitems "?cat:Gear;?if:agility > 30;Sling;?elseif:wits >= 10;Dagger;?else;Short Sword;?endif;?adj:wits+1;?addcat:Scouting;?noreq;Rope [Climbing Rope];?clear;Skills:Juggling=2"
item "Quartermaster's Chest" cat Kits cost 6 deleteauto
  autoitems "?list:Gear;?cat:Gear;?opt:Grade=3;?qualifier:sealed;Rope;?zopt;?dupopt:Grade [Finish]=1;?ncopt:Grade [Stamp]=2;?rmopt:Finish;Lantern;?clearopt;?itemref:Grade=juggling;Bedroll;?zref;Sling"
item "Weapon Rack" cat Kits cost 5 deleteauto noautodup
  autoitems "?cat:Gear;Dagger;Dagger;?allowdup;Dagger;?defitem:Dagger;Hunting Knife;?default;Kits:Pack;?open;Rope;?close"
item "Gambler's Purse" cat Kits cost 1 deleteauto
  autoitems "?cat:Gear;?rand;Weapons;?clear;?nrand:2;Gear:Weapons"
item "Adventurer's Choice" cat Kits cost 3 deleteauto
  autoitems "?cat:Gear;?choose:Pick your gear,1-2,Rope,Lantern,Short Sword;?uchoose:Something more,Rope,Bedroll;?selexp:@cost < 10;?checkreq;?cchoose:A weapon,0-1,*Weapons;?choose:Both of these,2,Rope [Spare Rope]=1,Bedroll;"
item "Oathkeeper's Pledge" cat Kits cost 2 deleteauto
  autoitems "?datasheet:emberfall_gear.cds;?seloptval:Grade=Grade of the pledge,Fine,Rough;Gear:Rope;?itemref:Grade=*Skills,Sworn by which skill?;Gear:Lantern;?setval:Which oath?,oathName,Silver,Iron;"
sublist Pack addwholelist memlist
  item Tinderbox cat Kits cost 1
end
end

end
