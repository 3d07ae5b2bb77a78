#pragma once

namespace tuvak::inline interp {
struct InterpreterContext;
class UtilityRegistry;
}  // namespace tuvak::inline interp

namespace tuvak::inline utilities {

/// Enters all utilities of this folder.
void registerRelationalUtilities(UtilityRegistry& utilities);

/// %sum: one record for each run of records with equal keys.
void sumRelationUtility(InterpreterContext& context);
/// %spo: extends the records of a relation by those of another that have the same keys.
void joinRelationUtility(InterpreterContext& context);
/// %ins: the same into a grouped relation, where all partners can go into one record.
void extendRelationUtility(InterpreterContext& context);
/// %sje: appends data files to another of the same structure.
void appendFileUtility(InterpreterContext& context);
/// %trs: sorts the occurrences of a group inside each record.
void groupSortUtility(InterpreterContext& context);
/// %roz: distributes the records of a source among several relations.
void narrowRelationUtility(InterpreterContext& context);
/// %ari: runs an item program over every record.
void relationOperationUtility(InterpreterContext& context);
/// %kal: runs typed item programs over a record of the relation "kalk".
void calculationUtility(InterpreterContext& context);

/// %edk: changes the records that meet a typed condition.
void updateRecordsUtility(InterpreterContext& context);
/// %akk: changes the records that have typed keys, or enters new ones.
void processFileUtility(InterpreterContext& context);
/// %edd: changes records by the lines of a file.
void correctByDataUtility(InterpreterContext& context);

/// %kon: writes records as lines of text, through a view.
void viewOutputUtility(InterpreterContext& context);
/// %vsd: loads such lines.
void loadRdvUtility(InterpreterContext& context);
/// %vsk: asks for the items of a view, record after record.
void writeThroughViewUtility(InterpreterContext& context);

/// How the relation to be looked into is given.
enum class InfoSource { Relation, VirtualRelation, View };

/// %inf, %dat and %inv: shows the records that meet a condition, one for each key.
void relationInfoUtility(InterpreterContext& context, InfoSource source);

}  // namespace tuvak::inline utilities
