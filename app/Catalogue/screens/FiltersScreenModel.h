#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "ClassPictures.h"
#include "DispatchQt/QtEdge.h"
#include "FilterOptionsModel.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloCatalogue {

class FiltersService;

/// The filters on their own, over one filter set (the coordinator's filters destination): the
/// four filters' chips in the sheet's order (durations, levels, languages, instructors with their
/// avatars); a click changes its filter at once. The stored instructors are loaded again at each
/// showing. Thread contract: main thread.
class FiltersScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the coordinator's filters destination")
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* durations READ durations CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* levels READ levels CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* languages READ languages CONSTANT)
    Q_PROPERTY(VexloCatalogue::FilterOptionsModel* instructors READ instructors CONSTANT)
    /// The instructors' avatars; none: their chips keep their placeholder.
    Q_PROPERTY(VexloCatalogue::ClassPictures* pictures READ pictures CONSTANT)

public:
    /// `pictures` may be null and is not owned.
    FiltersScreenModel(std::shared_ptr<FiltersService> service, ClassPictures* pictures, Dispatch::Scheduler& main,
                       QObject* parent = nullptr);
    ~FiltersScreenModel() override;

    [[nodiscard]] FilterOptionsModel* durations() const { return m_durations; }
    [[nodiscard]] FilterOptionsModel* levels() const { return m_levels; }
    [[nodiscard]] FilterOptionsModel* languages() const { return m_languages; }
    [[nodiscard]] FilterOptionsModel* instructors() const { return m_instructors; }
    [[nodiscard]] ClassPictures* pictures() const { return m_pictures; }
    [[nodiscard]] const std::shared_ptr<FiltersService>& service() const { return m_service; }

    /// Each showing: the stored instructors, again.
    Q_INVOKABLE void appear();

private:
    std::shared_ptr<FiltersService> m_service;
    FilterOptionsModel* m_durations;
    FilterOptionsModel* m_levels;
    FilterOptionsModel* m_languages;
    FilterOptionsModel* m_instructors;
    QPointer<ClassPictures> m_pictures;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloCatalogue
