#pragma once

// The statements live with the report window that sends them.
#include "reports/ModuleStatements.h"
