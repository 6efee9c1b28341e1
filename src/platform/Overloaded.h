// One visitor for std::visit made of several lambdas, one per alternative.
#pragma once

template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
