#pragma once
// The internal-error exception: raised for faults inside the program (a missing object, an index
// out of bounds, an unsupported argument). Its message asks the user to report the fault and ends
// with the detail the caller gives, which names the class and method first:
// "TfrmMain.GetActivePL: There is no active Play List".

#include "platform/app/SysUtils.h"

class ETAVError : public Exception {
public:
    explicit ETAVError(const QString& msg);
    // The fixed request in front of every detail, with the build's support address.
    static QString Preamble();
};
