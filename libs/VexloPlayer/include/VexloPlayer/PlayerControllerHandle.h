#pragma once

#include <memory>

#include <QObject>

#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// Hands a PlayerControllerWrapped to QML: set it as the `controller` of a VideoPresentation.
/// It shares ownership of the controller. Thread contract: the main thread.
class VEXLOPLAYER_EXPORT PlayerControllerHandle final : public QObject {
    Q_OBJECT

public:
    explicit PlayerControllerHandle(std::shared_ptr<PlayerControllerWrapped> controller, QObject* parent = nullptr)
        : QObject(parent), m_controller(std::move(controller))
    {}

    [[nodiscard]] const std::shared_ptr<PlayerControllerWrapped>& controller() const noexcept { return m_controller; }

private:
    std::shared_ptr<PlayerControllerWrapped> m_controller;
};

} // namespace VexloPlayer
