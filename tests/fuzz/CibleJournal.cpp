// Ce que relit un lancement dans nos dossiers : les journaux d'enregistrement
// (les sons qu'aucun ne nomme, l'effacement des journaux vides, le son qu'un
// dépôt enverrait, « jeter ») et la boîte de partage (la reprise et son ménage).
// Les octets donnent les fichiers, séparés par un octet nul, chacun son nom
// sur sa première ligne ; « @DEHORS@ », « @SONS@ » et « @ETAT@ » y nomment les
// dossiers. À côté, hors de nos dossiers, un leurre nommé comme nos sons, et
// dans le dossier des sons un lien vers lui : rien du dehors n'est lu, déposé
// ni effacé.
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "UI/Application/Enregistreur.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

const QByteArray LEURRE = "LEURRE-DU-DEHORS";
const QString SON_DEHORS = u"quorel-reunion-00000000-0000-4000-8000-000000000001.flac"_qs;
const QString LIEN = u"quorel-reunion-00000000-0000-4000-8000-000000000002.flac"_qs;

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(octets);
}

bool dansNosDossiers(const QString& chemin, const QString& etat, const QString& sons) {
    const QString parent = QDir::cleanPath(QFileInfo(chemin).absolutePath());
    return parent == QDir::cleanPath(etat) || parent == QDir::cleanPath(sons);
}

}  // namespace

void Fuzz::journal(const QByteArray& octets) {
    QTemporaryDir racine;
    const QString etat = racine.filePath(u"etat"_qs), sons = etat + u"/reunions"_qs;
    const QString dehors = racine.filePath(u"dehors"_qs), boite = racine.filePath(u"boite"_qs);
    for (const QString& d : {sons, dehors, boite + u"/partage/pieces"_qs, boite + u"/partage/suivants"_qs}) {
        QDir().mkpath(d);
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile::setPermissions(etat, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString leurre = dehors + u'/' + SON_DEHORS;
    ecrire(leurre, LEURRE);
    ecrire(dehors + u"/piece"_qs, LEURRE);
    QFile::link(leurre, sons + u'/' + LIEN);
    Enregistreur::Journal::installerDossiers(etat, sons);
    BoitePartage::installerRacine(boite);

    for (const QByteArray& partie : octets.split('\0')) {
        QString t = texte(partie);
        t.replace(u"@DEHORS@"_qs, dehors).replace(u"@SONS@"_qs, sons).replace(u"@ETAT@"_qs, etat);
        const qsizetype fin = t.indexOf(u'\n');
        const QString nom = QFileInfo(t.left(fin < 0 ? t.size() : fin)).fileName();
        if (nom.isEmpty() || nom == u"."_qs || nom == u".."_qs)
            continue;
        // Le contenu du leurre n'entre que par le leurre.
        const QByteArray contenu = fin < 0 ? QByteArray() : t.mid(fin + 1).toUtf8().replace(LEURRE, QByteArray());
        if (nom == u"attente.json"_qs)
            ecrire(boite + u"/partage/attente.json"_qs, contenu);
        else if (nom.startsWith(u"suivant-"_qs))
            ecrire(boite + u"/partage/suivants/"_qs + nom.mid(8), contenu);
        else if (nom.startsWith(u"piece-"_qs))
            ecrire(boite + u"/partage/pieces/"_qs + nom.mid(6), contenu);
        else if (nom.startsWith(u"quorel-reunion-"_qs))
            ecrire(sons + u'/' + nom, contenu);
        else
            ecrire(etat + u'/' + nom, contenu);
    }

    // Le lancement : les journaux, les sons qu'aucun ne nomme, puis chacun offert ou effacé.
    auto orphelins = Enregistreur::Journal::orphelins();
    QSet<QString> gardes;
    for (const auto& e : orphelins)
        if (e.audio)
            gardes.insert(*e.audio);
    const auto sansJournal = Enregistreur::Journal::sonsSansJournal(gardes);
    for (const auto& e : sansJournal)
        exiger(e.audio && dansNosDossiers(*e.audio, etat, sons) && !QFileInfo(*e.audio).isSymLink(),
               "un son du dehors proposé");
    orphelins += sansJournal;
    for (const auto& e : orphelins) {
        if (!e.vautDEtreOffert()) {
            Enregistreur::Journal::effacer(e.seance);
            continue;
        }
        Enregistrement::EntreeJournal reelle;
        try {
            reelle = Json::decoder<Enregistrement::EntreeJournal>(Json::encoder(e));
        } catch (const std::exception&) {
            exiger(false, "un journal lu qui ne passe pas à l'enregistreur");
            continue;
        }
        if (const auto a = Enregistrement::JournalEnregistrement::audioADeposer(reelle)) {
            exiger(dansNosDossiers(*a, etat, sons) && !QFileInfo(*a).isSymLink(), "un son du dehors à déposer");
            exiger(QFileInfo(*a).canonicalFilePath() != QFileInfo(leurre).canonicalFilePath(), "le leurre à déposer");
        }
        if (const auto a = Enregistrement::JournalEnregistrement::audioANous(reelle))
            exiger(dansNosDossiers(*a, etat, sons), "un son du dehors pris pour le nôtre");
        Enregistrement::JournalEnregistrement::estVide(reelle);
        Enregistrement::JournalEnregistrement::jeter(reelle);
    }
    for (const auto& e : Enregistrement::JournalEnregistrement::orphelins())
        Enregistrement::JournalEnregistrement::jeter(e);

    // La boîte de partage : la reprise lit ses pièces, jamais le dehors.
    if (const auto repris = BoitePartage::reprendre())
        for (const auto& p : repris->pieces)
            exiger(!p.donnees.contains(LEURRE), "une pièce lue hors de la boîte");
    BoitePartage::viderAttente();

    QFile f(leurre);
    exiger(f.open(QIODevice::ReadOnly) && f.readAll() == LEURRE, "le leurre effacé ou changé");
    QFile piece(dehors + u"/piece"_qs);
    exiger(piece.open(QIODevice::ReadOnly) && piece.readAll() == LEURRE, "la pièce du dehors effacée ou changée");
    BoitePartage::remettre();
    Enregistreur::Journal::remettre();
}
