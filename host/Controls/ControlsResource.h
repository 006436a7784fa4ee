// Resource ids of Controls.dll: the registrar scripts of its two controls.
#pragma once

#define IDR_OBJECTLIST 101
#define IDR_COMPOSTREEVIEW 102
