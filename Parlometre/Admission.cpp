/*
 * Compares a caller's uid and executable with the values fixed at construction, and refuses
 * whenever one of them cannot be established.
 */
#include "Admission.h"

#include "LecteurCommun/JournalLecteur.h"

#include <QtCore/QFileInfo>

namespace Lecteur {

// A relative path is turned into an empty one, which makes admettre refuse everybody.
Admission::Admission(const Plateforme::ProcessusSysteme& systeme, QString cheminAdmis, std::uint32_t uid)
    : systeme_(systeme), admis_(cheminAdmis.startsWith(u'/') ? std::move(cheminAdmis) : QString()), uid_(uid) {
    if (!admis_.isEmpty())
        canonique_ = QFileInfo(admis_).canonicalFilePath();
}

bool Admission::admettre(std::optional<std::uint32_t> uid, std::optional<std::int32_t> pid) const {
    if (exigenceIllisible()) {
        JournalLecteur::note("exigence-illisible");
        return false;
    }
    if (!uid || *uid != uid_ || !pid || *pid < 1)
        return false;
    const auto avant = systeme_.lire(*pid);
    if (!avant || avant->executable.isEmpty())
        return false;
    const QString exe = avant->executable;
    const auto apres = systeme_.lire(*pid);
    if (!apres || apres->debut != avant->debut || apres->executable != exe)
        return false;
    // canonicalFilePath is empty when the file does not exist, hence the guard; the second form
    // covers an installed path that goes through a symbolic link.
    return exe == admis_ || (!canonique_.isEmpty() && exe == canonique_);
}

}  // namespace Lecteur
