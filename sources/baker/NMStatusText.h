// The baking worker's status text: replaced by the worker while the baking dialog's timer copies it on
// the main thread. Writing and copying take the same lock, so a copy is always one whole text, never
// a text half replaced. Any thread.
#pragma once
#include "ge_string.h"
#include <mutex>

class NMStatusText {
public:
    void Set(const String& text) {
        std::lock_guard<std::mutex> hold(lock);
        this->text = text;
    }
    String Get() const {
        std::lock_guard<std::mutex> hold(lock);
        return text;
    }

private:
    mutable std::mutex lock;
    String text;
};
