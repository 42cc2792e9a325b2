// Points one role's service address at a test server while it lives (the DOVRELER_* variable).
#pragma once

#include <windows.h>

#include <string>

class ServiceOverride {
public:
    ServiceOverride(const char* variable, const std::string& base) : variable_(variable)
    {
        SetEnvironmentVariableA(variable_, base.c_str());
    }
    ~ServiceOverride() { SetEnvironmentVariableA(variable_, nullptr); }
    ServiceOverride(const ServiceOverride&) = delete;
    ServiceOverride& operator=(const ServiceOverride&) = delete;

private:
    const char* variable_;
};
