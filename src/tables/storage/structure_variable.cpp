#include "tables/storage/structure_variable.h"

#include "interp/context.h"
#include "runtime/letters.h"

namespace tuvak::inline tables {

StructureVariable* findStructureVariable(std::string_view name) {
    InterpreterContext* context = currentContext();
    const Variable* variable = context ? context->variables.findVariable(toLowerCz(name)) : nullptr;
    return variable && variable->isRecord() ? variable->objectAs<StructureVariable>() : nullptr;
}

}  // namespace tuvak::inline tables
