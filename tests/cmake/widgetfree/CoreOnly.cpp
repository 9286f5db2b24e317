// A document-side file with nothing but Qt Core and the document side.
#include "catalogue/TAVList.h"

#include <QMimeData>
#include <QObject>
#include <QString>
