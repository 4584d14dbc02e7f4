// Lets MkOutput::Write take one of the game's save functions, or any call that writes into
// an open file and returns non-zero on success: MkOutput::Write(folder, name,
// MkSave(X_MAPELEMENT_SAVE)).
#pragma once
#include "framework/QorTypes.h"

template <class F> struct MkSaveCall {
    F save;
    u32 WriteToFile(void *file) const { return save(file) ? 1 : 0; }
};

template <class F> MkSaveCall<F> MkSave(F save) { return MkSaveCall<F>{save}; }
