#pragma once

#include <optional>
#include <vector>

#include "Reactive/AnyPublisher.h"

namespace VexloDomain::testing {

/// What a publisher delivered while the test drove it.
template <class O, class F>
struct Delivered {
    std::vector<O> values;
    std::optional<F> failure;
    bool finished = false;
};

/// Subscribes and keeps everything delivered; the subscription lives as long as the result.
template <class O, class F>
struct Recorder {
    explicit Recorder(const Reactive::AnyPublisher<O, F>& publisher)
        : delivered(std::make_shared<Delivered<O, F>>()),
          subscription(publisher.sink(
              [shared = delivered](const Reactive::Completion<F>& completion) {
                  if (completion.isFailure()) {
                      shared->failure = completion.error();
                  } else {
                      shared->finished = true;
                  }
              },
              [shared = delivered](const O& value) { shared->values.push_back(value); }))
    {}
    std::shared_ptr<Delivered<O, F>> delivered;
    Reactive::AnyCancellable subscription;
};

} // namespace VexloDomain::testing
