// Resource ids of Pondera.dll.
#pragma once

// Numbers that must match the module's resources: PersistentPopUpMenu loads its data source text
// by one, ScaleStation registers through another.
#define IDS_PROJNAME                   100
#define IDS_MENUDATA                   168

#define IDR_PONDERA                    201
#define IDR_PONDERAFACTORY             202
#define IDR_SCALESTATIONCOL            203
#define IDR_SCALESTATIONCOLFACTORY     204
#define IDR_SCALESTATION               205
#define IDR_SCALESTATIONFACTORY        206
