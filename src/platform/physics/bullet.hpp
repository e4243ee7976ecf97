#pragma once
// The one place the simulation library's headers come in. They are not warning-clean under the
// project's flags, so they are read as system headers; only this module's sources include this.
#pragma GCC system_header

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
