#pragma once
// The open play-list windows, in the order they were opened. The main window owns the windows;
// the list only refers to them, through guarded pointers: a window freed behind the list's back
// leaves an empty entry, which Clear reports as an internal fault.
//
// The list is written for any window class that can close itself: Form::CloseWindow() runs the
// window's close handling (which deletes the window from this list) and frees it. The program's
// list is TFormList, of play-list windows.

#include "base/TAVError.h"
#include "catalogue/TAVList.h"

#include <QPointer>
#include <exception>
#include <functional>
#include <vector>

template <class Form> class FormListOf {
public:
    using TFormListEvent = std::function<void(FormListOf* Sender, Form* F)>;
    using TNotifyListEvent = std::function<void(FormListOf* Sender)>;

    FormListOf() = default;
    FormListOf(const FormListOf&) = delete;
    FormListOf& operator=(const FormListOf&) = delete;
    // The owner unbinds the events before it goes; windows still listed are closed as Clear does,
    // but a failure can no longer be reported from here.
    ~FormListOf() {
        try {
            if (!FItems.empty()) Clear();
        } catch (...) {
        }
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    // The window at Index; nullptr for an empty entry. Raises the list-index error out of range.
    Form* GetForm(int Index) const {
        CheckIndex(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    // True when the list is not empty and Index lies within it.
    bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
    int IndexOf(const Form* F) const {
        for (int i = 0; i < Count(); ++i)
            if (FItems[static_cast<std::size_t>(i)].data() == F) return i;
        return -1;
    }

    // Appends F, then OnAdd and OnChange; answers its index.
    int Add(Form* F) {
        FItems.emplace_back(F);
        const int index = Count() - 1;
        if (OnAdd) OnAdd(this, F);
        Changed();
        return index;
    }

    // OnRemove for the window at Index; with CloseIt the window is closed and freed; then the
    // entry goes and OnChange fires. An index out of range raises before anything happens.
    void Delete(int Index, bool CloseIt) {
        CheckIndex(Index);
        Form* form = FItems[static_cast<std::size_t>(Index)];
        if (OnRemove) OnRemove(this, form);
        if (CloseIt && form) {
            // The entry is cleared first, so that the window's own close handling finds nothing
            // of its own to delete and this call still deletes the right entry.
            FItems[static_cast<std::size_t>(Index)] = nullptr;
            form->CloseWindow();
        }
        if (Index < Count()) FItems.erase(FItems.begin() + Index);
        Changed();
    }

    // Closes every window from the last to the first. Nothing stops the walk: an empty entry or
    // a window whose closing raises is passed over, and the first such fault is raised once the
    // list is empty and OnChange has fired.
    void Clear() {
        std::exception_ptr firstError;
        for (int i = Count() - 1; i >= 0; --i) {
            // Closing a window may have taken more than its own entry.
            if (i >= Count()) continue;
            Form* form = FItems[static_cast<std::size_t>(i)];
            if (!form) {
                if (!firstError)
                    firstError = std::make_exception_ptr(
                        ETAVError(QStringLiteral("TFormList.Clear: Current TForm is nil")));
                continue;
            }
            const QPointer<Form> guard(form);
            try {
                form->CloseWindow();
                // A window that did not take itself out of the list is still told of.
                if (guard && IndexOf(guard) >= 0 && OnRemove) OnRemove(this, guard);
            } catch (...) {
                if (!firstError) firstError = std::current_exception();
            }
        }
        FItems.clear();
        Changed();
        if (firstError) std::rethrow_exception(firstError);
    }

    TNotifyListEvent OnChange;
    TFormListEvent OnRemove;
    TFormListEvent OnAdd;

private:
    void CheckIndex(int Index) const {
        if (!IsValidIndex(Index))
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    }
    void Changed() {
        if (OnChange) OnChange(this);
    }

    std::vector<QPointer<Form>> FItems;
};

class TfrmPlayList;
using TFormList = FormListOf<TfrmPlayList>;
