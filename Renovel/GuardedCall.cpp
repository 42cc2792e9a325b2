#include "GuardedCall.h"

#include <windows.h>

namespace {

// The innermost guard of this thread. __builtin_setjmp keeps only registers, so the jump back
// runs no unwinding of the failed call's frames; their structured-exception records are cut
// off by restoring the chain head saved with the guard.
struct Guard {
    void* jump[5];
    void* chainHead;
    Guard* outer;
};
thread_local Guard* t_guard = nullptr;

void* ChainHead()
{
    void* head;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void SetChainHead(void* head)
{
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(head) : "memory");
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    // Only errors end the call; debugger prints and other notices go on as usual.
    Guard* guard = t_guard;
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (guard == nullptr || (code & 0xC0000000u) != 0xC0000000u)
        return EXCEPTION_CONTINUE_SEARCH;
    __builtin_longjmp(guard->jump, 1);
}

PVOID Handler()
{
    static PVOID handler = AddVectoredExceptionHandler(1, OnException);
    return handler;
}

}  // namespace

bool RunGuarded(void (*call)(void* context), void* context)
{
    Handler();
    Guard guard;
    guard.chainHead = ChainHead();
    guard.outer = t_guard;
    if (__builtin_setjmp(guard.jump) == 0) {
        t_guard = &guard;
        call(context);
        t_guard = guard.outer;
        return true;
    }
    SetChainHead(guard.chainHead);
    t_guard = guard.outer;
    return false;
}
