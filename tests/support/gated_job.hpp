#pragma once
// A job that runs until the test lets it end: started through the App's own job start, it reports
// one progress step, then waits; once let go it hands the port back with its final message.

#include <future>
#include <memory>
#include <string>
#include <utility>

#include "ui/app/app.hpp"

namespace varnolt::testing {

class GatedJob {
public:
    GatedJob() = default;
    GatedJob(const GatedJob&) = delete;
    GatedJob& operator=(const GatedJob&) = delete;
    // Lets a job still waiting end, and waits until its body has returned.
    ~GatedJob() { finish(); }

    // The App must hold a port and run no job.
    void start(App& app, std::string status, TransferDirection direction = TransferDirection::Writes,
               float fraction = 0.4f) {
        gate_ = std::make_shared<std::promise<void>>();
        std::shared_future<void> opened = gate_->get_future().share();
        auto done = std::make_shared<std::promise<void>>();
        done_ = done->get_future();
        start_job(app, direction, "Pas de port.", "Démarrage...", {},
                  [opened, done, status = std::move(status), fraction](WorkerSender sender, SerialPortHandle port) {
                      sender.send(WorkerMessage{WorkerMessage::Progress{status, fraction}});
                      opened.wait();
                      sender.send(WorkerMessage{WorkerMessage::Finished{"Travail terminé.", std::move(port), 0}});
                      done->set_value();
                  });
    }

    // Lets the job send its final message; returns once it has.
    void finish() {
        if (gate_) std::exchange(gate_, nullptr)->set_value();
        if (done_.valid()) done_.wait();
    }

private:
    std::shared_ptr<std::promise<void>> gate_;
    std::future<void> done_;
};

}  // namespace varnolt::testing
