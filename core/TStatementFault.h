#pragma once

// Test hook of the data layer: the n-th statement run from now on by any TDatabase (statements
// and reads; 1 is the next) raises a statement error instead of reaching the engine, so that tests
// can stop an operation at each of its steps. 0 turns it off. FaultPending tells whether the set
// statement has not been reached.
void FailStatement(int n);
bool FaultPending();
