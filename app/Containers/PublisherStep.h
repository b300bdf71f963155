#pragma once

#include <functional>
#include <utility>

#include "Containers/StartUpStep.h"

namespace VexloContainers {

/// A start-up step that runs what it was made with: how the use-case layer's use cases are
/// adapted to the start-up.
/// Thread contract: as StartUpStep.
class PublisherStep final : public StartUpStep {
public:
    using Outcome = Reactive::AnyPublisher<Reactive::Void, StartUpError>;

    explicit PublisherStep(std::function<Outcome()> run) : m_run(std::move(run)) {}
    [[nodiscard]] Outcome execute() override { return m_run(); }

private:
    std::function<Outcome()> m_run;
};

} // namespace VexloContainers
