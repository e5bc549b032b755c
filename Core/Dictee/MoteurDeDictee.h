#pragma once
// La transcription d'une dictée finie : sur l'appareil quand le moteur le
// permet, sinon (ou quand l'essai échoue) par le service si l'appelant
// l'autorise (`nuage`). Le chemin du service est un rappel de l'appelant :
// rien ici ne parle au réseau.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace MoteurDeDictee {

using ParLeServeur = std::function<QCoro::Task<QString>(QByteArray)>;

bool surLAppareil();
// Au début d'une dictée ; ses erreurs ne passent que sans `nuage` (ou pour
// une annulation).
QCoro::Task<> preparer(bool nuage, QObject* appelant = nullptr);
// Le texte de la dictée ; `parLeServeur` reçoit les octets d'un WAV, une fois
// au plus. Quand `appelant` disparaît pendant l'analyse : l'annulation.
QCoro::Task<QString> transcrire(QString fichier, bool nuage, ParLeServeur parLeServeur, QObject* appelant = nullptr);

}  // namespace MoteurDeDictee

namespace DicteeSurLAppareil {

std::optional<QString> langue();
QCoro::Task<> preparer();
QCoro::Task<QString> transcrire(QString fichier, QObject* appelant);
// Les tests : l'état de l'installation remis à zéro.
void remettre();

}  // namespace DicteeSurLAppareil
