#pragma once
// Un petit disque pour les tests : un tmpfs monté sur un dossier, dans un
// espace de montage propre au fil du test (rien n'en sort ; il disparaît avec
// le processus). Monter demande CAP_SYS_ADMIN : sans, `raison` dit pourquoi
// et le test passe son tour. Seuls le fil du test et les fils qu'il crée
// ensuite voient le disque : les fils du réservoir commun (QtConcurrent), nés
// avant, sont refaits à la séparation.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QThreadPool>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Tests {

class PetitDisque {
public:
    // `taille` en octets ; en lecture seule, rien ne s'y écrit.
    PetitDisque(const QString& dossier, qint64 taille, bool lectureSeule = false) : dossier_(dossier) {
        if (!QDir().mkpath(dossier)) {
            raison_ = QStringLiteral("dossier impossible : ") + dossier;
            return;
        }
        static bool separe = false;
        if (!separe) {
            if (::unshare(CLONE_NEWNS) != 0) {
                raison_ = QStringLiteral("pas d'espace de montage à soi (") +
                          QString::fromLocal8Bit(std::strerror(errno)) +
                          QStringLiteral(") : un tmpfs demande CAP_SYS_ADMIN");
                return;
            }
            // Nos montages ne se propagent pas au reste du système.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                raison_ =
                    QStringLiteral("montages privés impossibles : ") + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            separe = true;
            // Un fil né avant la séparation garde l'ancien espace : il ne
            // trouverait pas les fichiers du disque par leur chemin.
            QThreadPool::globalInstance()->waitForDone();
        }
        const QByteArray options = "size=" + QByteArray::number(taille) + ",mode=0700";
        const unsigned long drapeaux = MS_NOSUID | MS_NODEV | (lectureSeule ? MS_RDONLY : 0);
        if (::mount("tmpfs", QFile::encodeName(dossier).constData(), "tmpfs", drapeaux, options.constData()) != 0) {
            raison_ = QStringLiteral("tmpfs non monté : ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        monte_ = true;
    }
    ~PetitDisque() {
        if (monte_)
            ::umount2(QFile::encodeName(dossier_).constData(), MNT_DETACH);
    }
    PetitDisque(const PetitDisque&) = delete;
    PetitDisque& operator=(const PetitDisque&) = delete;

    bool monte() const { return monte_; }
    const QString& raison() const { return raison_; }

    // Les octets qu'un fichier peut encore y prendre.
    qint64 libre() const {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(dossier_).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

    // Remplit le disque d'un fichier de bourre jusqu'à n'y laisser que `reste`
    // octets (arrondis aux pages du tmpfs) ; faux si l'écriture échoue avant.
    bool remplir(qint64 reste) {
        QFile bourre(QDir(dossier_).filePath(QStringLiteral("bourre")));
        if (!bourre.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray bloc(4096, 'b');
        while (libre() > reste)
            if (bourre.write(bloc) != bloc.size() || !bourre.flush())
                return reste == 0 && libre() == 0;
        return true;
    }

private:
    QString dossier_;
    QString raison_;
    bool monte_ = false;
};

}  // namespace Tests
