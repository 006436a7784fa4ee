/* String ids shared by the test program and the test DLL: the same id has a different
   text in each module, so a lookup shows which module's resources were used. */
#ifndef AFXTESTIDS_H
#define AFXTESTIDS_H

#define IDS_SHARED 1
#define IDS_FORMAT 2
#define IDS_DLL_PROMPT 3
#define IDS_EXE_ONLY 4

#endif
