// Registers the component types of the local ad networks (their full-screen panel).
#pragma once

namespace eng {

void registerAdTypes();

}  // namespace eng
