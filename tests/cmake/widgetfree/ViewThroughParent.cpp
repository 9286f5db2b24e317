// A document-side file that includes a view through the parent folder.
#include "../catalogue/views/PlayList.h"
