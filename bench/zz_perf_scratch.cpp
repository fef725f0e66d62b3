/*
 * Times headless game frames one by one and prints percentiles and the slowest frames with their
 * sample numbers, since an average would hide single spikes. Each benchmark brings its game into a
 * running state first, collects one microsecond value per iteration, and passes the whole list to
 * Report after the loop.
 */
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include "../tests/support/walk_route.h"
#include "../tests/support/economy_scene.h"
#include "headless_game.h"
namespace {
using bench_support::HeadlessGame;
void Report(const char* name, std::vector<double>& d) {
    std::vector<std::pair<double,int>> idx;
    for (int i = 0; i < (int)d.size(); ++i) idx.push_back({d[i], i});
    std::sort(idx.rbegin(), idx.rend());
    std::vector<double> s = d; std::sort(s.begin(), s.end());
    // Percentiles are index picks from the ascending copy: with 20000 samples p99 is s[19800] and
    // p999 is s[19980]. The loop below reads eight entries, so Report needs at least eight
    // samples.
    std::printf("%s n=%zu p50=%.1f p99=%.1f p999=%.1f max=%.1f top:", name, s.size(), s[s.size()/2], s[s.size()*99/100], s[s.size()*999/1000], s.back());
    for (int i = 0; i < 8; ++i) std::printf(" %d:%.0f", idx[i].second, idx[i].first);
    std::printf("\n");
}
void BM_ZZWalk(benchmark::State& state) {
    HeadlessGame game;
    long long f = 0;
    // The route is a function of the frame number, so f carries on from 300 in the timed loop
    // instead of starting over.
    for (; f < 300; ++f) { game.Steer(test_support::WalkRouteDirection(f, HeadlessGame::kFrame)); game.Frame(); }
    std::vector<double> d;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game.Steer(test_support::WalkRouteDirection(f++, HeadlessGame::kFrame)); game.Frame();
        d.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    Report("walk", d);
}
BENCHMARK(BM_ZZWalk)->Iterations(20000);
void BM_ZZEconomy(benchmark::State& state) {
    HeadlessGame game;
    test_support::EconomyScene economy(game.GetEngine(), {});
    economy.Settle(HeadlessGame::kFrame);
    economy.Renew();
    while (!economy.WindowDone()) game.Frame();
    std::vector<double> d; std::vector<double> byFrame(101, 0.0);
    for (auto _ : state) {
        // Renewing the scene and the frame after it stay outside the timed span, so setup cost
        // does not enter the samples.
        if (economy.WindowDone()) { economy.Renew(); game.Frame(); }
        auto t0 = std::chrono::steady_clock::now();
        game.Frame();
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        d.push_back(us); byFrame[economy.WindowFrame()] = std::max(byFrame[economy.WindowFrame()], us);
    }
    Report("economy", d);
    std::printf("worst by window frame:");
    for (int i = 1; i <= 100; ++i) if (byFrame[i] > 300) std::printf(" %d:%.0f", i, byFrame[i]);
    std::printf("\n");
}
BENCHMARK(BM_ZZEconomy)->Iterations(10000);
}
