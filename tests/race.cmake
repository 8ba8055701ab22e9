# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Eight runs into a new output with half of them killed, 2,000 times over
# (the unit test does it 200 times): about half a minute, in a group of its
# own so the quick loop can leave it out with -LE race.
add_test(NAME race.many_runs
         COMMAND refloom_tests --gtest_filter=ManyRuns.*)
set_tests_properties(race.many_runs PROPERTIES
  ENVIRONMENT REFLOOM_RACE_TRIALS=2000 LABELS race TIMEOUT 600)
