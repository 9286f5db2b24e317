// A document-side file that reaches for a widget.
#include "catalogue/TAVList.h"

#include <QString>
#include <QWidget>
