// Tells by its exit code what CreateDownWrapper gives beside this program: 0 for NULL, 1 for
// a wrapper.
#include "DownWrapper.h"

int main()
{
    DownWrapper* wrapper = CreateDownWrapper();
    if (!wrapper)
        return 0;
    delete wrapper;
    return 1;
}
