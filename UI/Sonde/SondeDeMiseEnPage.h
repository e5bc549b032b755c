#pragma once
// La sonde des boucles de mise en page : la première fois qu'un message de Qt
// annonce une boucle de dessin ou de mise en page sur le fil principal, elle
// relève l'état des fenêtres et de l'arbre de la fenêtre fautive et le pose
// comme section "mise en page" des rapports de plantage à venir. Elle se
// place devant le gestionnaire de messages précédent, qui reçoit toujours tout.

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

class QWidget;

namespace SondeDeMiseEnPage {

// Le début des messages de boucle (une fenêtre repeinte pendant qu'elle se peint).
inline const QString prefixe = QStringLiteral("QWidget::repaint: Recursive repaint detected");
inline const QString section = QStringLiteral("mise en page");
inline constexpr int fenetresListees = 12;
inline constexpr int lignesParListe = 16;
inline constexpr int longueurDuNom = 90;
inline constexpr int typesParLigne = 10;
// Le « module » de nos propres types dans les noms complets.
inline const QString module = QStringLiteral("Quorel");

// Une fois ; sur le fil principal, avant toute fenêtre.
void armer();
bool estArmee();
bool aReleve();
// Pour les tests : tout reprendre comme au lancement (la sonde reste en place).
void reinitialiser();

// Le désir de mouvement réduit du bureau (faux tant que rien n'est branché).
void brancherMouvementReduit(bool (*lecture)());

// Examine un message ; rend vrai quand il a donné le relevé.
bool regarder(QtMsgType type, const QString& message);

// L'adresse de la première description d'objet "<Classe: 0x…>" du texte.
std::optional<quint64> adresseDeLObjet(const QString& texte);
QVariantMap relever(std::optional<quint64> adresse);

QString nomComplet(const QObject* objet);
QString nomCourt(const QObject* objet);
QString taille(QSizeF t);
QStringList etat(const QWidget* fenetre);
QStringList typesDeLApplication(const QString& nomDeType);
QString ligne(const QStringList& chemin, const QWidget* vue);

}  // namespace SondeDeMiseEnPage
