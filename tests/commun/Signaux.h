#pragma once
// Un signal à un programme que le test a lancé, et à lui seul : par son
// propre numéro, positif. Un QProcess fini rend 0 pour numéro, et kill(0, …)
// atteindrait tout le groupe du test (ctest et ce qui l'a lancé), kill(-1, …)
// tous les processus de l'utilisateur.

#include <QtCore/QProcess>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace Tests {

// Un processus connu par son numéro (lancé à part, ou celui d'un moteur) :
// le signal part si le numéro en nomme un autre que ce processus ; vrai s'il est parti.
inline bool signaler(qint64 pid, int signal) {
    return pid > 1 && pid != qint64(::getpid()) && ::kill(pid_t(pid), signal) == 0;
}

// Le signal part si le processus tourne encore.
inline bool signaler(QProcess& processus, int signal) {
    return processus.state() == QProcess::Running && signaler(processus.processId(), signal);
}

}  // namespace Tests
