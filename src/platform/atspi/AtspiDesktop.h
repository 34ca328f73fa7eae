#pragma once

#include "platform/atspi/AtspiTree.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// An answer from the accessibility tree: a value, or the error that came instead.
template <typename T> struct AtspiAnswer {
    std::optional<T> value;
    QString error; // when there is no value: the error's name and message

    static AtspiAnswer of(T v) { return {std::move(v), {}}; }
    static AtspiAnswer failure(QString why) { return {std::nullopt, std::move(why)}; }
};

// How the accessibility bus can be reached.
struct AtspiBusState {
    enum class Outcome {
        ready,   // connected; the tree can be asked
        missing, // no accessibility bus on this desktop, or it cannot be reached
        off,     // the bus is there but the desktop's accessibility is off
        failed,  // the bus answered with an error (`error`)
    };
    Outcome outcome = Outcome::failed;
    QString error;
    QString launcher{}; // when `missing`: the bus's launcher, where one is installed
};

// The accessibility tree of the desktop, asked one question at a time. Every
// question is answered exactly once (possibly at once, before the call
// returns), with a value or an error; a peer that never answers is given up
// after a time limit. Answers may come after the asker has lost interest; the
// asker ignores them.
class AtspiDesktop {
public:
    template <typename T> using Reply = std::function<void(const AtspiAnswer<T>&)>;

    AtspiDesktop() = default;
    AtspiDesktop(const AtspiDesktop&) = delete;
    AtspiDesktop& operator=(const AtspiDesktop&) = delete;
    virtual ~AtspiDesktop() = default;

    // Finds the accessibility bus and connects to it (a connection already
    // open to it is kept). The other questions need `ready`.
    virtual void reach(std::function<void(const AtspiBusState&)> done) = 0;
    // The root object of every application taking part, in the registry's order.
    virtual void applications(Reply<QList<AtspiRef>> done) = 0;
    // The process behind a bus connection.
    virtual void processOf(const QString& bus, Reply<qint64> done) = 0;
    // An object's accessible name (asked only of applications' roots, and of
    // windows whose place does not tell which one is in front).
    virtual void name(const AtspiRef& object, Reply<QString> done) = 0;
    // An object's children; the empty references some toolkits list for a
    // child they have not made are left out.
    virtual void children(const AtspiRef& object, Reply<QList<AtspiRef>> done) = 0;
    // Where an object lies on the screen, in device pixels (a window's frame).
    virtual void extents(const AtspiRef& object, Reply<QRect> done) = 0;
    // Role and states together.
    virtual void facts(const AtspiRef& object, Reply<AtspiNodeFacts> done) = 0;
    // The objects `object` stands in the given relation to (AtspiRelationType).
    virtual void relationTargets(const AtspiRef& object, quint32 relation,
                                 Reply<QList<AtspiRef>> done) = 0;
    // One attribute of a document ("DocURL"); empty when it has none.
    virtual void documentAttribute(const AtspiRef& document, const QString& attribute,
                                   Reply<QString> done) = 0;
    // Asks an application to build the accessibility of its pages; true when
    // it answered. The Chromium family builds its pages' tree only once a
    // client asks one of its objects for its attributes, as screen readers
    // do; the attributes themselves are not kept.
    virtual void requestPages(const AtspiRef& application, Reply<bool> done) = 0;
};
