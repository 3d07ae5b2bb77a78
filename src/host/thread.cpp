#include "host/thread.h"

#include <pthread.h>

#include <system_error>

namespace tuvak::host {
namespace {

/// Address space only: pages are taken as the stack grows.
constexpr std::size_t kStackBytes = std::size_t{256} << 20;

void* runBody(void* body) {
    (*static_cast<std::function<void()>*>(body))();
    return nullptr;
}

}  // namespace

struct Thread::State {
    std::function<void()> body;
    pthread_t handle{};
};

Thread::Thread(std::function<void()> body) : state_(std::make_unique<State>(std::move(body))) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    int error = pthread_create(&state_->handle, &attributes, runBody, &state_->body);
    pthread_attr_destroy(&attributes);
    // A tight limit on the address space still leaves room for the usual stack.
    if (error != 0) error = pthread_create(&state_->handle, nullptr, runBody, &state_->body);
    if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start a thread");
}

Thread::~Thread() { pthread_join(state_->handle, nullptr); }

}  // namespace tuvak::host
