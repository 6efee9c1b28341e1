// One visitor for std::visit made of several lambdas, one per alternative.
#pragma once

template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's template arguments.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;
