#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "interp/syntax/nodes.h"

// The four operators, which numeric and integer expressions write alike.

namespace tuvak::inline interp {

/// An operand, and further ones that are applied to it from left to right.
template <typename Base>
struct Chain : Base {
    using Pointer = std::unique_ptr<Base>;
    struct Link {
        Operator operation;
        Pointer operand;
    };

    Pointer first;
    std::vector<Link> links;
};

[[nodiscard]] constexpr bool isAdditive(Operator operation) {
    return operation == Operator::Add || operation == Operator::Subtract;
}

enum class Operators { Multiplying, All };

/// Takes an operator if one follows and an operand can stand behind it.
[[nodiscard]] inline std::optional<Operator> takeOperator(StatementLine& line, Operators wanted) {
    const int character = line.skipBlanks();
    const bool additive = character == '+' || character == '-';
    if (aborted() || (additive ? wanted != Operators::All : character != '*' && character != '/')) return std::nullopt;
    line.nextChar();
    if (line.skipBlanks() == 0) return std::nullopt;
    return static_cast<Operator>(character);
}

/// Reads operators and operands behind `first`. While `precedence` holds, which reading an operand can bring about,
/// a product behind "+" or "-" is formed first.
template <typename ChainNode, typename ReadOperand>
typename ChainNode::Pointer parseChain(StatementLine& line, typename ChainNode::Pointer first, Operators wanted,
                                       const bool& precedence, ReadOperand readOperand) {
    std::vector<typename ChainNode::Link> links;
    while (const auto operation = takeOperator(line, wanted)) {
        auto operand = readOperand();
        if (precedence && isAdditive(*operation)) {
            operand = parseChain<ChainNode>(line, std::move(operand), Operators::Multiplying, precedence, readOperand);
        }
        links.push_back({*operation, std::move(operand)});
    }
    if (links.empty()) return first;
    auto chain = std::make_unique<ChainNode>();
    chain->first = std::move(first);
    chain->links = std::move(links);
    return chain;
}

}  // namespace tuvak::inline interp
