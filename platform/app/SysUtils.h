#pragma once
// The class library's base exception classes. Every exception the program raises derives from
// Exception and carries a message; EAbort is the silent abort that ends a handler without a box.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Ends the current handler without any message; the application's exception handler passes it
// over in silence.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Raised when a text cannot be converted to the value asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised by the media-player component when a device command fails.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be read, written or cut as asked (the operating system's reason is in the
// message).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Stream errors: a file that cannot be opened (EFOpenError) or created (EFCreateError).
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// The class library's OLE errors, raised by the CD-database control: EOleSysError when the
// control cannot be created (it is then treated as not installed), EOleException for a call that
// failed, with the control's own description of what went wrong as its message.
class EOleSysError : public Exception {
public:
    using Exception::Exception;
};
class EOleException : public EOleSysError {
public:
    using EOleSysError::EOleSysError;
};

// Raises EAbort.
[[noreturn]] void Abort();

// Decimal text to integer; Default when the text is not a whole number in range.
int StrToIntDef(const QString& text, int Default);
