// The engine layer of the fixture: nothing above it.
#pragma once
