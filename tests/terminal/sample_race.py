"""A race of four runners as typed into the program: the race details, then each runner's
name and form. Shared by the whole-race terminal test and the bench."""

# Flat, good going, no handicap, four runners. Each form lists what is typed into its
# fifteen fields in order ("" keeps what the field shows).
#
# Worked by hand from the rating rules:
# Red Rum: P1 12000, 10 ran, going 3, 1st: factor 1900 x weight 35 -> 66. P2 8000, 12 ran,
#   going 4, 2nd: 1834 x 27 -> 49. P3 5000, 8 ran, going 2, 3rd: 1625 x 20 -> 32.
#   Improving (32 < 49 < 66): 10, + (66 + 49) div 2 = 67; course winner + 5 = 72; a win on
#   the race's going + 5 = 77.
# Arkle: P1 3000, 6 ran, going 5, 2nd: 1667 x 20 -> 33. P2 15000, 16 ran, fell (0 counts
#   as 16th): 1000 x 17 -> 17. P3 9000, 9 ran, going 3, 1st: 1889 x 30 -> 56.
#   Not improving; S1 33 < S3 56 leaves S1 out: (17 + 56) div 2 = 36; flat and 30 days
#   off: - 5 = 31; distance winner + 5 = 36; the P3 win on going 3: + 5 = 41.
# Shergar: P1 2000, 5 ran, going 1, 4th: 1200 x 5 -> 6, no other race: 6; course and
#   distance winner (typed in lower case) + 10 = 16.
# Nijinsky: P1 1000, 4 ran, going 3, 4th: 1000 x 5 -> 5; nothing else: 5.
# Top two: Red Rum 77, Arkle 41.
HEADER = ["Chester", "y", "3", "2:30", "n", "4"]
FORMS = [
    ("Red Rum", ["14", "Y", "N", "12000", "10", "3", "1", "8000", "12", "4", "2",
                 "5000", "8", "2", "3"]),
    ("Arkle", ["30", "", "Y", "3000", "6", "5", "2", "15000", "16", "3", "0",
               "9000", "9", "3", "1"]),
    ("Shergar", ["7", "y", "y", "2000", "5", "1", "4", "", "", "", "", "", "", "", ""]),
    ("Nijinsky", ["", "", "", "1000", "4", "3", "4", "", "", "", "", "", "", "", ""]),
]
