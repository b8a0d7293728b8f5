// The numbers of gyrelle.scr's resources, for gyrelle.rc and the code that loads them alike.
// Plain definitions: the resource compiler reads this file too.
#pragma once

// The icon: 100, the number screen savers give their icon.
#define GYRELLE_ICON_RESOURCE 100
