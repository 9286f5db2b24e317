// A document-side file that names a GUI header by its module.
#include <QtGui/QFont>
