#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace tp::ads {

// A plain ad request; the simulation reads nothing from it.
struct AdQuery {};

// What an impression earned, raised with the paid event.
struct AdRevenue {
    enum class Precision { Unknown, Estimated, Reported, Precise };
    int64_t micros = 0;  // micros of the currency
    std::string currency = "USD";
    Precision precision = Precision::Estimated;
};

// The reward a rewarded format reports with its earned-reward callback.
struct Reward {
    std::string kind;
    double amount = 0;
};

enum class NetworkState { NotReady, Ready };

struct NetworkStatus {
    NetworkState state = NetworkState::NotReady;
    std::string Description;
    int Latency = 0;  // milliseconds
};

// What the initialisation completion receives: adapter name to status, in
// name order so the game's adapter log lines come out the same every run.
class StartStatus {
public:
    explicit StartStatus(std::map<std::string, NetworkStatus> adapters = {})
        : adapters_(std::move(adapters)) {}
    const std::map<std::string, NetworkStatus>& adapters() const { return adapters_; }

private:
    std::map<std::string, NetworkStatus> adapters_;
};

}  // namespace tp::ads
