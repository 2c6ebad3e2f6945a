; An external converter of the Emberfall sample game system: File | Open
; offers "Hero Files (*.hero)"; opening one runs herocv.exe (built from
; converter/hero_converter.cpp; put it in this folder) and carries the sheet
; it writes into the template emberfall.cst.
[Conversion]
Extension=*.hero
Application=herocv.exe
Description=Hero Files (*.hero)
Template=emberfall.cst
