/*
 * Non-template end of attendre, whose wrapper has already caught the task's exception.
 */
#include "tests/commun/Attendre.h"

namespace Tests {

void attendreFin(QCoro::Task<> tache) {
    QCoro::waitFor(std::move(tache));
}

}  // namespace Tests
