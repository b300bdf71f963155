#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "ClassHeaderFacts.h"

namespace VexloComponents {

/// A class's header facts as a screen shows them (`TopImageAndInfoClass` binds each), one NOTIFY
/// per fact: a screen model owns one and shows the facts of its class in it; empty facts show the
/// picture alone. Thread contract: main thread.
class ClassHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the screen that shows a class")
    Q_PROPERTY(QString polyline READ polyline NOTIFY polylineChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    Q_PROPERTY(QString levelKey READ levelKey NOTIFY levelKeyChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY languageNameChanged)
    Q_PROPERTY(QString instructorName READ instructorName NOTIFY instructorNameChanged)
    Q_PROPERTY(bool instructorKnown READ instructorKnown NOTIFY instructorKnownChanged)
    /// The instructor's avatar among the screen's pictures; empty while the instructor is not known.
    Q_PROPERTY(QString avatarKey READ avatarKey NOTIFY avatarKeyChanged)
    Q_PROPERTY(QVariantList cadenceZones READ cadenceZones NOTIFY cadenceZonesChanged)

public:
    explicit ClassHeaderModel(QObject* parent = nullptr);

    [[nodiscard]] const ClassHeaderFacts& facts() const { return m_facts; }
    [[nodiscard]] QString polyline() const { return m_facts.polyline; }
    [[nodiscard]] QString durationText() const { return m_facts.durationText; }
    [[nodiscard]] QString levelKey() const { return m_facts.levelKey; }
    [[nodiscard]] QString languageName() const { return m_facts.languageName; }
    [[nodiscard]] QString instructorName() const { return m_facts.instructorName; }
    [[nodiscard]] bool instructorKnown() const { return m_facts.instructorKnown; }
    [[nodiscard]] QString avatarKey() const { return m_facts.avatarKey; }
    [[nodiscard]] QVariantList cadenceZones() const { return m_facts.cadenceZones; }

    /// Stores the facts; each one that changed is announced once, after all are stored.
    void show(ClassHeaderFacts facts);

signals:
    void polylineChanged();
    void durationTextChanged();
    void levelKeyChanged();
    void languageNameChanged();
    void instructorNameChanged();
    void instructorKnownChanged();
    void avatarKeyChanged();
    void cadenceZonesChanged();

private:
    ClassHeaderFacts m_facts;
};

} // namespace VexloComponents
