#pragma once
// An event of a control: one handler that the control calls with itself as the first argument,
// as the control's users know from the class library's method-pointer events.
//
// A handler can be bound to a context object (the host that handles the event). From the moment
// the context is destroyed the event counts as unassigned and is never called again, so a
// control that outlives its host does not call into a freed host; the control's own destruction
// drops the handler with the event. A handler set without a context must not reach anything
// that can go before the control.
//
// A call keeps the handler alive until it returns, even when the handler assigns the event
// anew or destroys the control that holds it.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

template <typename Function> class BoundEvent;

template <typename... Args> class BoundEvent<std::function<void(Args...)>> {
public:
    using Handler = std::function<void(Args...)>;

    BoundEvent() = default;
    // An empty handler unassigns the event.
    BoundEvent(Handler handler) { Set(nullptr, std::move(handler)); }
    BoundEvent& operator=(Handler handler) {
        Set(nullptr, std::move(handler));
        return *this;
    }

    // Binds Handler to Context; a null Context binds it to nothing.
    void Set(QObject* Context, Handler handler) {
        if (!handler) {
            Clear();
            return;
        }
        FHandler = std::make_shared<const Handler>(std::move(handler));
        FContext = Context;
        FBound = Context != nullptr;
    }
    void Clear() {
        FHandler.reset();
        FContext = nullptr;
        FBound = false;
    }

    // A handler is set and its context, if it has one, still exists.
    bool Assigned() const { return FHandler && (!FBound || FContext); }
    explicit operator bool() const { return Assigned(); }

    // Calls the handler when assigned; nothing otherwise.
    void operator()(Args... args) const {
        if (!Assigned()) return;
        const std::shared_ptr<const Handler> handler = FHandler;
        (*handler)(std::forward<Args>(args)...);
    }

private:
    std::shared_ptr<const Handler> FHandler;
    QPointer<QObject> FContext;
    bool FBound = false;
};
