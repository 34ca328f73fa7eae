/*
 * Declares the enumerations that stored records and files share, and gives each a compile-time
 * table of raw names by specialising EnumNames. Each table lists its names in the order of the
 * enumerators. Adding, removing or moving an enumerator therefore means the same change in its
 * table. Renaming an entry changes the text itself, so text stored under the old name no longer
 * matches.
 */
#pragma once

#include "core/StoredEnum.h"
#include "core/Weekday.h"

#include <QString>

#include <optional>

// The closed vocabularies that records keep as raw text (the weekday as a
// number) and that files write by name. Declaration order is the order of
// every all-cases list and picker.

enum class UnitStatus { done, inProgress, future };
enum class AnswerMode { typed, multipleChoice };
enum class ReviewResult { correct, missed };
enum class ReviewContext { interrupt, session, manual };
enum class VideoDeferral { never, fullScreenOnly, always };
enum class BlockKind { work, rest };
enum class RecurrenceFrequency { daily, weekly };
enum class SessionStatus { pending, nagging, active, completed, expired, overridden, paused };
enum class BlockOutcome { completed, overridden, expired };
enum class ReminderKind { quiz, exam, paper, reading, other };

template <>
struct EnumNames<UnitStatus> {
    // The array's size must be kept in step with the enumeration. Too many names fail to compile,
    // but too few compile and leave empty names at the end.
    static constexpr std::array<std::string_view, 3> raw{"done", "inProgress", "future"};
};
template <>
struct EnumNames<AnswerMode> {
    static constexpr std::array<std::string_view, 2> raw{"typed", "multipleChoice"};
};
template <>
struct EnumNames<ReviewResult> {
    static constexpr std::array<std::string_view, 2> raw{"correct", "missed"};
};
template <>
struct EnumNames<ReviewContext> {
    static constexpr std::array<std::string_view, 3> raw{"interrupt", "session", "manual"};
};
template <>
struct EnumNames<VideoDeferral> {
    static constexpr std::array<std::string_view, 3> raw{"never", "fullScreenOnly", "always"};
};
template <>
struct EnumNames<BlockKind> {
    static constexpr std::array<std::string_view, 2> raw{"work", "rest"};
};
template <>
struct EnumNames<RecurrenceFrequency> {
    static constexpr std::array<std::string_view, 2> raw{"daily", "weekly"};
};
template <>
struct EnumNames<SessionStatus> {
    static constexpr std::array<std::string_view, 7> raw{
        "pending", "nagging", "active", "completed", "expired", "overridden", "paused"};
};
template <>
struct EnumNames<BlockOutcome> {
    // Here overridden comes before expired, the reverse of SessionStatus, so the two tables can't
    // be copied from each other.
    static constexpr std::array<std::string_view, 3> raw{"completed", "overridden", "expired"};
};
template <>
struct EnumNames<ReminderKind> {
    static constexpr std::array<std::string_view, 5> raw{"quiz", "exam", "paper", "reading",
                                                         "other"};
};

// The settings screen's words for each video choice.
QString label(VideoDeferral deferral);
