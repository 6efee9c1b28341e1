// Runs a piece of a test on a thread with a small stack, so code that recurses
// once per level of a deep structure overflows at depths a test builds quickly.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <pthread.h>

inline void RunOnSmallStack(const std::function<void()>& work, std::size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int started = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(0, started);
    pthread_join(thread, nullptr);
}
