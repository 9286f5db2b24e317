// A document-side file that includes a view.
#include "catalogue/views/PlayList.h"
