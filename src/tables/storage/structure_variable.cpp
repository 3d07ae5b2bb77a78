#include "tables/storage/structure_variable.h"

#include "interp/context.h"
#include "runtime/letters.h"

namespace tuvak::inline tables {

StructureVariable* findStructureVariable(std::string_view name) {
    InterpreterContext* context = currentContext();
    const Variable* variable = context ? context->variables.findVariable(toLowerCz(name)) : nullptr;
    return variable && variable->isRecord() ? variable->objectAs<StructureVariable>() : nullptr;
}

StructureVariable* findNamedStructure(const RelationDefinition& definition) {
    const std::string_view name = definition.name;
    return findStructureVariable(name.substr(0, std::min(name.find(' '), kMaxAliasLength)));
}

DefinitionPtr copyStructureDefinition(std::string_view name) {
    const StructureVariable* variable = findStructureVariable(name);
    if (!variable || !variable->layout()) return nullptr;
    auto copy = std::make_shared<RelationDefinition>(*variable->layout()->definition);
    copy->name = name;
    return copy;
}

}  // namespace tuvak::inline tables
