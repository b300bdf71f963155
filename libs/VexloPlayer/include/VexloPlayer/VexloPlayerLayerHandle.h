#pragma once

#include <memory>

#include <QObject>

#include "VexloPlayer/VexloPlayerExport.h"
#include "VexloPlayer/VexloPlayerLayer.h"

namespace VexloPlayer {

/// Hands a VexloPlayerLayer to QML: set it as the `player` of a VexloPlayerView. It shares
/// ownership of the layer. Thread contract: the main thread.
class VEXLOPLAYER_EXPORT VexloPlayerLayerHandle final : public QObject {
    Q_OBJECT

public:
    explicit VexloPlayerLayerHandle(std::shared_ptr<VexloPlayerLayer> layer, QObject* parent = nullptr)
        : QObject(parent), m_layer(std::move(layer))
    {}

    [[nodiscard]] const std::shared_ptr<VexloPlayerLayer>& layer() const noexcept { return m_layer; }

private:
    std::shared_ptr<VexloPlayerLayer> m_layer;
};

} // namespace VexloPlayer
