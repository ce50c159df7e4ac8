#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace tp::ads {

// A plain ad request; the simulation reads nothing from it.
struct AdRequest {};

// What an impression earned, raised with the paid event.
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    int64_t Value = 0;  // micros of the currency
    std::string CurrencyCode = "USD";
    PrecisionType Precision = PrecisionType::Estimated;
};

// The reward a rewarded format reports with its earned-reward callback.
struct Reward {
    std::string Type;
    double Amount = 0;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState InitializationState = AdapterState::NotReady;
    std::string Description;
    int Latency = 0;  // milliseconds
};

// What the initialisation completion receives: adapter name to status, in
// name order so the game's adapter log lines come out the same every run.
class InitializationStatus {
public:
    explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters = {})
        : adapters_(std::move(adapters)) {}
    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters_; }

private:
    std::map<std::string, AdapterStatus> adapters_;
};

}  // namespace tp::ads
