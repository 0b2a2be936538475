/*
 * Checks the channel contract. try_recv yields a variant whose index 0 holds a message and whose
 * other alternatives are ChannelEmpty and ChannelDisconnected. send returns an empty optional on
 * delivery and hands the message itself back once the receiver is gone. Disconnection comes only
 * after every Sender copy has been destroyed, and the callback given to make_channel runs on each
 * send and again when the last sender goes.
 */
#include "util/channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace varnolt {
namespace {

TEST(Channel, TellsMessageEmptyAndDisconnectedApart) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_TRUE(std::holds_alternative<ChannelEmpty>(rx.try_recv()));
    EXPECT_FALSE(tx.send(7).has_value());
    EXPECT_FALSE(tx.send(8).has_value());
    { Sender<int> gone = std::move(tx); }
    // Messages sent before the last sender went away are still delivered, in order.
    auto first = rx.try_recv();
    // ASSERT rather than EXPECT, so a wrong alternative stops the test before std::get<0> would
    // throw.
    ASSERT_EQ(first.index(), 0u);
    EXPECT_EQ(std::get<0>(first), 7);
    EXPECT_EQ(std::get<0>(rx.try_recv()), 8);
    EXPECT_TRUE(std::holds_alternative<ChannelDisconnected>(rx.try_recv()));
}

TEST(Channel, SendHandsTheMessageBackOnceTheReceiverIsGone) {
    auto [tx, rx] = make_channel<std::unique_ptr<int>>();
    { auto dropped = std::move(rx); }
    auto back = tx.send(std::make_unique<int>(42));
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(*back);
    EXPECT_EQ(**back, 42);
}

TEST(Channel, DisconnectsOnlyWhenEveryClonedSenderIsGone) {
    auto [tx, rx] = make_channel<int>();
    // Held in a unique_ptr so reset() can end this copy between the two receive checks.
    auto clone = std::make_unique<Sender<int>>(tx);
    { Sender<int> first = std::move(tx); }
    EXPECT_TRUE(std::holds_alternative<ChannelEmpty>(rx.try_recv()));
    clone.reset();
    EXPECT_TRUE(std::holds_alternative<ChannelDisconnected>(rx.try_recv()));
}

TEST(Channel, WakesTheReceiverOnSendAndOnDisconnect) {
    int wakes = 0;
    auto [tx, rx] = make_channel<int>([&] { ++wakes; });
    (void)tx.send(1);
    EXPECT_EQ(wakes, 1);
    { Sender<int> gone = std::move(tx); }
    EXPECT_EQ(wakes, 2);
}

TEST(Channel, CarriesEveryMessageFromSeveralThreads) {
    auto [tx, rx] = make_channel<int>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([sender = Sender<int>(tx), t]() mutable {
            for (int i = 0; i < 1000; ++i) (void)sender.send(t * 1000 + i);
        });
    }
    { Sender<int> own = std::move(tx); }
    for (auto& th : threads) th.join();
    long long sum = 0;
    int count = 0;
    for (;;) {
        auto got = rx.try_recv();
        if (got.index() != 0) {
            EXPECT_TRUE(std::holds_alternative<ChannelDisconnected>(got));
            break;
        }
        sum += std::get<0>(got);
        ++count;
    }
    EXPECT_EQ(count, 4000);
    // The values t * 1000 + i cover 0 to 3999 once each, so the sum is 3999 * 4000 / 2 = 7998000.
    EXPECT_EQ(sum, 3999LL * 4000 / 2);
}

}  // namespace
}  // namespace varnolt
